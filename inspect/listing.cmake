# The listing readers, the listing statistics, the age test and pcbfail.txt.
vorlix_library(vx_inspect
  age_test.cc
  listing.cc
  listing_cut.cc
  listing_file.cc
  listing_readers.cc
  listing_stats.cc
  listing_totals.cc
)
target_link_libraries(vx_inspect PUBLIC vx_inspect_commands vx_fileio vx_console vx_platform)

# Runs the age test on a job given on its command line, for tests under faketime.
add_executable(age_probe age_probe.cc)
target_link_libraries(age_probe PRIVATE vx_inspect vx_fileio)
vorlix_warnings(age_probe)

vorlix_test(inspect_test
  SOURCES
    age_test_test.cc
    listing_readers_test.cc
    listing_real_test.cc
    listing_stats_test.cc
    listing_test_support.cc
  LIBS vx_inspect console_test_support test_support)
target_compile_definitions(inspect_test PRIVATE AGE_PROBE_PATH="$<TARGET_FILE:age_probe>")
add_dependencies(inspect_test age_probe command pkunzip arj lha)

vorlix_test(inspect_end_to_end_test
  SOURCES inspect_end_to_end_test.cc
  LIBS test_support)
add_dependencies(inspect_end_to_end_test vorlix command pkzip pkunzip arj lha)
