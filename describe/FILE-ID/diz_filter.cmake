# The description filter and character translation: diz_filter.cc is in vx_describe's list.
vorlix_test(diz_filter_test
  SOURCES FILE-ID/diz_filter_test.cc
  LIBS vx_describe console_test_support test_support)

vorlix_test(diz_filter_end_to_end_test
  SOURCES FILE-ID/diz_filter_end_to_end_test.cc
  LIBS test_support)
add_dependencies(diz_filter_end_to_end_test vorlix command pkzip pkunzip)
