# The caller's notice pcbpass.txt: its sources are in vx_describe's list; the tests here.
vorlix_test(pass_notice_test
  SOURCES pass_notice_test.cc
  LIBS vx_describe test_support)

vorlix_test(pass_notice_end_to_end_test
  SOURCES pass_notice_end_to_end_test.cc
  LIBS test_support)
add_dependencies(pass_notice_end_to_end_test vorlix command pkzip pkunzip)
