# Template macros and the display template: the code is macros.cc in vx_describe.
vorlix_test(describe_macros_test
  SOURCES macros_test.cc
  LIBS vx_describe console_test_support test_support)

vorlix_test(macros_end_to_end_test
  SOURCES macros_end_to_end_test.cc
  LIBS test_support)
add_dependencies(macros_end_to_end_test vorlix command pkzip pkunzip arj lha)
