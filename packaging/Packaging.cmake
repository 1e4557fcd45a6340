# Installation for a freedesktop desktop (menu entry, icons, AppStream metadata, manual page) and
# the Debian package made from it with CPack: `cmake --build build --target package`.
include(GNUInstallDirs)

set(ZENTROVIA_APP_ID "org.vandrel.Zentrovia")
set(ZENTROVIA_RELEASE_DATE "2026-12-13")
set(ZENTROVIA_HOMEPAGE "https://zentrovia.vandrel.org/")
set(pkg_src ${PROJECT_SOURCE_DIR}/packaging)
set(pkg_out ${PROJECT_BINARY_DIR}/packaging)
set(icon_svg ${PROJECT_SOURCE_DIR}/src/qt/icons/zentrovia.svg)

# Bitmap icons for desktops that do not scale the SVG, rendered from it so they never drift apart.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(pkg_generated)
foreach(size 48 256)
    set(png ${pkg_out}/icons/${size}x${size}/${ZENTROVIA_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${pkg_out}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
        DEPENDS ${icon_svg} VERBATIM)
    list(APPEND pkg_generated ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants manual pages and changelogs compressed, without a time stamp in the gzip header.
foreach(pair "zentrovia.1|zentrovia.1.gz" "changelog|changelog.gz")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 in)
    list(GET pair 1 out)
    add_custom_command(OUTPUT ${pkg_out}/${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${pkg_out}
        COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${pkg_src}/${in} ${pkg_out}/${out}
        DEPENDS ${pkg_src}/${in} VERBATIM)
    list(APPEND pkg_generated ${pkg_out}/${out})
endforeach()
add_custom_target(zentrovia_package_files ALL DEPENDS ${pkg_generated})

configure_file(${pkg_src}/${ZENTROVIA_APP_ID}.metainfo.xml ${pkg_out}/${ZENTROVIA_APP_ID}.metainfo.xml @ONLY)

install(FILES ${pkg_src}/${ZENTROVIA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ZENTROVIA_APP_ID}.svg)
install(FILES ${pkg_out}/${ZENTROVIA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${pkg_out}/zentrovia.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# bash-completion loads a command's completion on first use from this folder, named as the command.
install(FILES ${pkg_src}/zentrovia.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME zentrovia)
install(FILES ${pkg_src}/copyright ${pkg_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zentrovia)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrovia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vandrel)
set(CPACK_PACKAGE_CONTACT "Vandrel <zentrovia@vandrel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "azimuths, distance and magnetic variation on the WGS-84 ellipsoid")
# CPack makes the Debian layout: the summary as synopsis, each line indented, "." for a blank line.
set(CPACK_PACKAGE_DESCRIPTION
    "A calculator for navigators, surveyors, pilots and radio amateurs: two
positions give the forward and back azimuth and the geodesic distance between
them, a third position along an azimuth or between the two, and the magnetic
variation at each end from the built-in IGRF and WMM models.

The same reports are available on the command line, without a display, for
single positions or many lines of CSV.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZENTROVIA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # zentrovia_<version>_<arch>.deb
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
