# The Windows downloads, in build-windows/:
# - zentrovia-<version>-windows-x64.zip, holding one folder with the programs (zentrovia.exe, and
#   zentrovia.com for command prompts), README.txt for users and LICENSES.txt;
# - zentrovia-<version>-x64.msi, the installer of the same four files (packaging/windows/zentrovia.wxs.in),
#   built by wixl.
# Nothing else is needed beside the programs: they are linked statically. Both text files have
# Windows line ends, for Notepad.
set(ZENTROVIA_README_TXT ${PROJECT_BINARY_DIR}/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${ZENTROVIA_README_TXT} @ONLY
               NEWLINE_STYLE CRLF)
set(ZENTROVIA_LICENSES_TXT ${PROJECT_BINARY_DIR}/LICENSES.txt)  # written with the About box's notices

set(zip_name zentrovia-${PROJECT_VERSION}-windows-x64)
set(zip_stage ${PROJECT_BINARY_DIR}/zip-stage)
set(zip_file ${PROJECT_BINARY_DIR}/${zip_name}.zip)
add_custom_command(OUTPUT ${zip_file}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage} ${zip_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}/${zip_name}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zentrovia_exe> $<TARGET_FILE:zentrovia_com>
            ${ZENTROVIA_README_TXT} ${ZENTROVIA_LICENSES_TXT} ${zip_stage}/${zip_name}/
    # -X: no Unix owner or time extras, which Windows' own unpacking ignores anyway.
    COMMAND cd ${zip_stage} && zip -q -X -r ${zip_file} ${zip_name}
    DEPENDS zentrovia_exe zentrovia_com ${ZENTROVIA_README_TXT} ${ZENTROVIA_LICENSES_TXT}
    VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${zip_file})

# An installer of the programs, as VERSION: the download, and for the test of upgrades an earlier
# build of the same release.
function(zentrovia_msi target version msi_file)
    set(PROJECT_VERSION ${version})
    set(stage ${PROJECT_BINARY_DIR}/${target}-stage)
    set(wxs ${PROJECT_BINARY_DIR}/${target}.wxs)
    math(EXPR next_patch "${PROJECT_VERSION_PATCH} + 1")
    set(ZENTROVIA_MSI_NEXT_PATCH ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${next_patch})
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/zentrovia.wxs.in ${wxs} @ONLY)
    set(icon ${PROJECT_BINARY_DIR}/zentrovia.ico)  # made with the programs
    add_custom_command(OUTPUT ${msi_file}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${msi_file}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zentrovia_exe> $<TARGET_FILE:zentrovia_com>
                ${ZENTROVIA_README_TXT} ${ZENTROVIA_LICENSES_TXT} ${icon} ${stage}/
        COMMAND cd ${stage} && wixl --arch x64 -o ${msi_file} ${wxs}
        # wixl leaves the File table's Version empty; with it, Windows Installer replaces the
        # programs by their version rather than by their dates, and lists it for them.
        COMMAND msibuild ${msi_file} -q "UPDATE `File` SET `Version` = '${version}' WHERE `File` = 'zentrovia.exe' OR `File` = 'zentrovia.com'"
        DEPENDS zentrovia_exe zentrovia_com ${wxs} ${ZENTROVIA_README_TXT} ${ZENTROVIA_LICENSES_TXT} ${icon}
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${msi_file})
endfunction()

set(ZENTROVIA_MSI ${PROJECT_BINARY_DIR}/zentrovia-${PROJECT_VERSION}-x64.msi)
zentrovia_msi(windows_msi ${PROJECT_VERSION} ${ZENTROVIA_MSI})
