# Descriptions typed or imported at the console, and the caller's typed description appended to
# a text upload: the entry screen is in vx_describe's own list, the rest and the tests here.
target_sources(vx_describe PRIVATE local_description_typed.cc)

vorlix_test(local_description_test
  SOURCES local_description_test.cc
  LIBS vx_describe console_test_support test_support)

vorlix_test(local_description_end_to_end_test
  SOURCES local_description_end_to_end_test.cc
  LIBS test_support)
add_dependencies(local_description_end_to_end_test vorlix command pkzip pkunzip arj lha)
