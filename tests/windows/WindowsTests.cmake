# The Windows build's tests, run under Wine as CTest's cross-compiling emulator: one CTest entry per
# test program (Wine's start-up costs about a second, too much to pay per case). The programs share
# one Wine prefix in the build folder, made fresh by the first test of every run, and one Wine
# server, kept running between them (a server per program would cost seconds each).
set(ZENTROVIA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(ZENTROVIA_WINE_ENV
    WINEPREFIX=${ZENTROVIA_WINE_PREFIX}
    WINEDEBUG=-all
    # No Mono or Gecko installer dialogs: nothing here is .NET or HTML.
    WINEDLLOVERRIDES=mscoree,mshtml=
    WINEARCH=win64)

add_test(NAME wine_prefix COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine-prefix.sh)
set_tests_properties(wine_prefix PROPERTIES ENVIRONMENT "${ZENTROVIA_WINE_ENV}")
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
# No server left to stop (a repeated run, ctest --repeat) is no failure.
add_test(NAME wine_server_stop COMMAND sh -c "wineserver -k || true")
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${ZENTROVIA_WINE_ENV}")

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# A test program of tests/, run whole under Wine; ARGS go to it (a --gtest_filter, for instance).
function(zentrovia_wine_test name)
    cmake_parse_arguments(arg "" "" "SOURCES;ARGS;LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_compile_options(${name} PRIVATE ${ZENTROVIA_WARNINGS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${FIXTURES_INCLUDE_DIR})
    target_link_libraries(${name} PRIVATE zentrovia_core ${arg_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME win_${name} COMMAND ${name} ${arg_ARGS})
    set_tests_properties(win_${name} PROPERTIES ENVIRONMENT "${ZENTROVIA_WINE_ENV}"
                                                 FIXTURES_REQUIRED wine TIMEOUT 600)
endfunction()

set(t ${PROJECT_SOURCE_DIR}/tests)
include(${t}/Fixtures.cmake)
foreach(name NumFormat DMSConv PositionReader uCalcs Geodesics GeomagCoefficients uIGRF uWMM MagVar
             Controls Calculation Waypoints Tstinv ReportGolden TstinvPositions TstinvLinks Typing Settings)
    zentrovia_wine_test(test_${name} SOURCES ${t}/test_${name}.cpp)
endforeach()
# The stored-settings case there is about the settings file of Linux; the registry's counterpart is
# in test_RegistryStore.
zentrovia_wine_test(test_CommandLine SOURCES ${t}/test_CommandLine.cpp LIBS zentrovia_cli
                    ARGS --gtest_filter=-CommandLine.StoredSettingsApplyAndAreNeverWritten)

# Against Wine's registry: these programs share HKEY_CURRENT_USER\Software\Vandrel, so never at once.
zentrovia_wine_test(test_RegistryStore SOURCES ${t}/windows/test_RegistryStore.cpp LIBS zentrovia_cli)
set_tests_properties(win_test_RegistryStore win_test_CommandLine PROPERTIES RESOURCE_LOCK wine_registry)

# The version resource: the test program carries the program's own.
zentrovia_wine_test(test_VersionResource SOURCES ${t}/windows/test_VersionResource.cpp
                                                 ${PROJECT_BINARY_DIR}/src/generated/Zentrovia-exe.rc
                    LIBS zentrovia_win32)
add_dependencies(test_VersionResource zentrovia_icon)

# Settings moving between the two systems: the Linux file into the registry (reg import) and an
# export of the registry into the Linux program; the second half needs the Linux build
# (ZENTROVIA_LINUX_BUILD, which make test passes).
set(linux_program "")
if(ZENTROVIA_LINUX_BUILD AND EXISTS ${ZENTROVIA_LINUX_BUILD}/src/zentrovia)
    set(linux_program ${ZENTROVIA_LINUX_BUILD}/src/zentrovia)
endif()
add_test(NAME registry_round_trip
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/registry-round-trip.sh $<TARGET_FILE:zentrovia_com>
                 ${CMAKE_CURRENT_LIST_DIR}/linux-settings.reg ${CMAKE_BINARY_DIR}/round-trip ${linux_program})
set_tests_properties(registry_round_trip PROPERTIES ENVIRONMENT "${ZENTROVIA_WINE_ENV}" FIXTURES_REQUIRED wine
                                                    RESOURCE_LOCK wine_registry TIMEOUT 300)

# The programs themselves with arguments: the report, arguments beyond the ANSI code page, status.
add_test(NAME program_answers
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/program-answers.sh $<TARGET_FILE:zentrovia_exe>
                 $<TARGET_FILE:zentrovia_com>)
set_tests_properties(program_answers PROPERTIES ENVIRONMENT "${ZENTROVIA_WINE_ENV}" FIXTURES_REQUIRED wine
                                                RESOURCE_LOCK wine_registry TIMEOUT 300)

# Batches through files named beyond the ANSI code page and through standard input, as on Linux.
# The Unix locale is UTF-8, so that Wine's names on disk are the UTF-8 the test looks for.
add_test(NAME batch_streams
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/batch-streams.py $<TARGET_FILE:zentrovia_exe>
                 $<TARGET_FILE:zentrovia_com> ${CMAKE_BINARY_DIR}/batch-streams)
set_tests_properties(batch_streams PROPERTIES ENVIRONMENT "${ZENTROVIA_WINE_ENV};LC_ALL=C.UTF-8"
                                              FIXTURES_REQUIRED wine RESOURCE_LOCK wine_registry TIMEOUT 600)

# The two programs' files as Explorer and the loader read them: no Wine needed.
add_test(NAME executables_check
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/executable-check.py $<TARGET_FILE:zentrovia_exe>
                 $<TARGET_FILE:zentrovia_com>)

# The zip as a user unpacks it; with the Linux build, README.txt is checked against its --help.
add_test(NAME zip_check COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/zip-check.py
                                ${CMAKE_BINARY_DIR}/zentrovia-${PROJECT_VERSION}-windows-x64.zip ${linux_program})

# The installer under Wine: installed, run, upgraded over an earlier build, removed.
set(earlier_msi ${CMAKE_BINARY_DIR}/tests/zentrovia-earlier-build.msi)
zentrovia_msi(windows_msi_earlier 2.14.0.21 ${earlier_msi})
add_test(NAME installer COMMAND ${CMAKE_CURRENT_LIST_DIR}/installer.sh ${ZENTROVIA_MSI} ${earlier_msi})
set_tests_properties(installer PROPERTIES ENVIRONMENT "${ZENTROVIA_WINE_ENV}" FIXTURES_REQUIRED wine
                                          RESOURCE_LOCK wine_registry TIMEOUT 300)

# The locale's separators from the Windows locale, which Wine takes from LC_ALL. Alone: Wine
# writes the locale of each program it starts into the prefix's registry (Control Panel\International),
# where a program started a moment earlier reads its separators, and would find German ones.
zentrovia_wine_test(test_WindowsLocale SOURCES ${t}/windows/test_WindowsLocale.cpp)
set_property(TEST win_test_WindowsLocale APPEND PROPERTY ENVIRONMENT LC_ALL=de_DE.UTF-8)
set_property(TEST win_test_WindowsLocale PROPERTY RUN_SERIAL ON)

# The Win32 window itself, driven through its controls' messages; Wine needs a display to make
# windows, so the program runs on a virtual one, alone, with Wine's desktop on it (wine-desktop.sh).
# It carries the program's own resource, whose manifest turns the visual styles on.
add_executable(test_Win32Window ${t}/windows/test_Win32Window.cpp ${PROJECT_BINARY_DIR}/src/generated/Zentrovia-exe.rc)
add_dependencies(test_Win32Window zentrovia_icon)
target_compile_options(test_Win32Window PRIVATE ${ZENTROVIA_WARNINGS})
target_include_directories(test_Win32Window PRIVATE ${FIXTURES_INCLUDE_DIR})
target_link_libraries(test_Win32Window PRIVATE zentrovia_win32 GTest::gtest GTest::gtest_main)
add_test(NAME win_test_Win32Window
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" ${CMAKE_CURRENT_LIST_DIR}/wine-desktop.sh
                 ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh $<TARGET_FILE:test_Win32Window>)
set_tests_properties(win_test_Win32Window PROPERTIES ENVIRONMENT "${ZENTROVIA_WINE_ENV}" FIXTURES_REQUIRED wine
                                                     RUN_SERIAL ON TIMEOUT 300)

# The window itself, driven through the keyboard on a virtual display without a window manager:
# typed positions, the copied report, what File > Exit and a close request store, a second start.
add_test(NAME window_under_wine
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" ${CMAKE_CURRENT_LIST_DIR}/wine-desktop.sh
                 ${CMAKE_CURRENT_LIST_DIR}/window-under-wine.sh $<TARGET_FILE:zentrovia_exe>
                 ${CMAKE_BINARY_DIR}/window-under-wine)
set_tests_properties(window_under_wine PROPERTIES ENVIRONMENT "${ZENTROVIA_WINE_ENV}" FIXTURES_REQUIRED wine
                                                  RUN_SERIAL ON TIMEOUT 120)

# Keys typed at a typist's pace reach the window whole, round after round (about two and a half minutes).
add_test(NAME typing_soak_under_wine
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" ${CMAKE_CURRENT_LIST_DIR}/wine-desktop.sh
                 ${CMAKE_CURRENT_LIST_DIR}/typing-soak.sh $<TARGET_FILE:zentrovia_exe>
                 ${CMAKE_BINARY_DIR}/typing-soak)
set_tests_properties(typing_soak_under_wine PROPERTIES ENVIRONMENT "${ZENTROVIA_WINE_ENV}" FIXTURES_REQUIRED wine
                                                       RESOURCE_LOCK wine_registry RUN_SERIAL ON TIMEOUT 300)

# The window in Windows' high contrast: every label and caption at 4.5:1 or more, measured in its
# picture by the Linux build's checker (ZENTROVIA_LINUX_BUILD, which make test passes).
# With the program's own resource: its manifest turns the visual styles on, as the program has them.
add_executable(HighContrastWindow ${t}/windows/HighContrastWindow.cpp ${PROJECT_BINARY_DIR}/src/generated/Zentrovia-exe.rc)
add_dependencies(HighContrastWindow zentrovia_icon)
target_compile_options(HighContrastWindow PRIVATE ${ZENTROVIA_WARNINGS})
target_link_libraries(HighContrastWindow PRIVATE zentrovia_win32)
set_target_properties(HighContrastWindow PROPERTIES WIN32_EXECUTABLE ON)
if(ZENTROVIA_LINUX_BUILD AND EXISTS ${ZENTROVIA_LINUX_BUILD}/tests/zentrovia_contrast_check)
    add_test(NAME win_high_contrast
             COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" ${CMAKE_CURRENT_LIST_DIR}/wine-desktop.sh
                     ${CMAKE_CURRENT_LIST_DIR}/high-contrast.sh $<TARGET_FILE:HighContrastWindow>
                     ${ZENTROVIA_LINUX_BUILD}/tests/zentrovia_contrast_check ${CMAKE_BINARY_DIR}/high-contrast.png)
    set_tests_properties(win_high_contrast PROPERTIES ENVIRONMENT "${ZENTROVIA_WINE_ENV}" FIXTURES_REQUIRED wine
                                                      RUN_SERIAL ON TIMEOUT 300)
endif()
