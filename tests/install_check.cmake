# Installs the build into a scratch prefix and checks that the program, its desktop entry and its
# icon land where a freedesktop desktop looks for them.
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/zentrovia share/applications/org.vandrel.Zentrovia.desktop
        share/icons/hicolor/scalable/apps/org.vandrel.Zentrovia.svg share/icons/hicolor/48x48/apps/org.vandrel.Zentrovia.png
        share/icons/hicolor/256x256/apps/org.vandrel.Zentrovia.png share/metainfo/org.vandrel.Zentrovia.metainfo.xml
        share/man/man1/zentrovia.1.gz share/bash-completion/completions/zentrovia)
    if(NOT EXISTS "${prefix}/${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
file(READ "${prefix}/share/applications/org.vandrel.Zentrovia.desktop" entry)
foreach(line "Exec=zentrovia" "Icon=org.vandrel.Zentrovia" "StartupWMClass=Zentrovia" "Categories=Utility;Calculator;")
    string(FIND "${entry}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "desktop entry lacks ${line}")
    endif()
endforeach()
