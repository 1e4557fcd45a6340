# The Windows program, linked statically: zentrovia.exe, a GUI-subsystem program (no console window
# when started from Explorer), and its console twin zentrovia.com, which a command prompt prefers
# when the user types "zentrovia": the prompt then waits for it and its output comes before the
# next prompt, as with any console tool, where a GUI-subsystem program returns at once.
enable_language(RC)

add_library(zentrovia_win32 STATIC win32/Win32Window.cpp win32/Win32WindowEvents.cpp win32/Win32Menus.cpp
                                   win32/Win32Edits.cpp win32/Win32Accessible.cpp
                                   win32/Win32Desktop.cpp win32/Win32LongText.cpp win32/ResourceVersionSource.cpp)
target_compile_options(zentrovia_win32 PRIVATE ${ZENTROVIA_WARNINGS})
target_link_libraries(zentrovia_win32 PUBLIC zentrovia_core user32 gdi32 comctl32 shell32 ole32 oleaut32 oleacc uxtheme version)

# The version resource and the manifest (common controls 6, per-monitor DPI awareness), one resource
# script for each program so that each names its own file in OriginalFilename.
set(ZENTROVIA_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/win32/zentrovia.manifest)

# The program's icon (Explorer, the task bar, the window, the installer's entry): the pictures the
# Linux desktop uses, drawn for 16 to 64 pixels, and the sizes Windows asks for at 125 and 150 %
# scaling (20, 24, 40) and for Explorer's large icons (256), rendered from the same SVG.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_dir ${CMAKE_CURRENT_SOURCE_DIR}/qt/icons)
set(icon_pngs)
foreach(size 16 20 24 32 40 48 64 256)
    if(size MATCHES "^(20|24|40|256)$")
        set(png ${CMAKE_CURRENT_BINARY_DIR}/generated/icons/zentrovia-${size}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated/icons
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_dir}/zentrovia.svg
            DEPENDS ${icon_dir}/zentrovia.svg VERBATIM)
    else()
        set(png ${icon_dir}/zentrovia-${size}.png)
    endif()
    list(APPEND icon_pngs ${png})
endforeach()
set(ZENTROVIA_ICON ${PROJECT_BINARY_DIR}/zentrovia.ico)
add_custom_command(OUTPUT ${ZENTROVIA_ICON}
    COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/make_ico.py ${ZENTROVIA_ICON} ${icon_pngs}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_ico.py ${icon_pngs} VERBATIM)
add_custom_target(zentrovia_icon DEPENDS ${ZENTROVIA_ICON})

foreach(variant exe com)
    set(target zentrovia_${variant})
    set(ZENTROVIA_ORIGINAL_FILE_NAME "zentrovia.${variant}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/generated/Zentrovia-${variant}.rc)
    configure_file(win32/Zentrovia.rc.in ${rc} @ONLY)
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${ZENTROVIA_MANIFEST} ${ZENTROVIA_ICON})
    add_executable(${target} app/ZentroviaWindows.cpp ${rc})
    add_dependencies(${target} zentrovia_icon)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ZENTROVIA_WARNINGS}>)
    target_link_libraries(${target} PRIVATE zentrovia_win32 zentrovia_cli shell32)
    # Stripped: the symbols and debug sections are of no use to a user and a tenth of the file.
    target_link_options(${target} PRIVATE -s)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME zentrovia SUFFIX .${variant}
                                               RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()
set_target_properties(zentrovia_exe PROPERTIES WIN32_EXECUTABLE ON)
