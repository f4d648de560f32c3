# The DIR entry's tests (its code is dir_entry.cc in vx_describe).
vorlix_test(dir_entry_test
  SOURCES dir_entry_test.cc
  LIBS vx_describe test_support)

vorlix_test(dir_entry_end_to_end_test
  SOURCES dir_entry_end_to_end_test.cc
  LIBS test_support)
add_dependencies(dir_entry_end_to_end_test vorlix dirstrip command pkzip pkunzip arj lha)
