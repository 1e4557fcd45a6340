# Builds tests/fixtures/ into a header (Fixtures.h) in FIXTURES_INCLUDE_DIR, for the Linux and the
# Windows test programs alike.
set(fixture_file ${CMAKE_CURRENT_LIST_DIR}/fixtures/first-start-report.txt)
file(READ ${fixture_file} ZENTROVIA_FIXTURE_FIRST_START_REPORT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fixture_file})
set(FIXTURES_INCLUDE_DIR ${CMAKE_BINARY_DIR}/tests-generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Fixtures.h.in ${FIXTURES_INCLUDE_DIR}/Fixtures.h @ONLY)
