# The uploader's name and the "Uploaded by" line: its tests (the sources are in vx_describe).
vorlix_test(uploader_test
  SOURCES ULBY/uploader_test.cc
  LIBS vx_describe console_test_support test_support)

vorlix_test(uploader_end_to_end_test
  SOURCES ULBY/uploader_end_to_end_test.cc
  LIBS test_support)
add_dependencies(uploader_end_to_end_test vorlix command)
