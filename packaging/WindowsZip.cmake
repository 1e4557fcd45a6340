# The Windows download: build-windows/zentrovia-<version>-windows-x64.zip, holding one folder with
# the program (zentrovia.exe, and zentrovia.com for command prompts), the README and the copyright
# file. Nothing else is needed beside them: the programs are linked statically.
set(zip_name zentrovia-${PROJECT_VERSION}-windows-x64)
set(zip_stage ${PROJECT_BINARY_DIR}/zip-stage)
set(zip_file ${PROJECT_BINARY_DIR}/${zip_name}.zip)
add_custom_command(OUTPUT ${zip_file}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage} ${zip_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}/${zip_name}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zentrovia_exe> $<TARGET_FILE:zentrovia_com>
            ${zip_stage}/${zip_name}/
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${zip_stage}/${zip_name}/README.md
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/copyright
            ${zip_stage}/${zip_name}/copyright.txt
    # -X: no Unix owner or time extras, which Windows' own unpacking ignores anyway.
    COMMAND cd ${zip_stage} && zip -q -X -r ${zip_file} ${zip_name}
    DEPENDS zentrovia_exe zentrovia_com ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
    VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${zip_file})
