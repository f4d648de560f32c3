# Adverts, the operator's files and comments: the code is archive_changes.cc in vx_modify.
vorlix_test(archive_changes_test
  SOURCES archive_changes_test.cc
  LIBS vx_modify console_test_support test_support)
add_dependencies(archive_changes_test command pkzip pkunzip arj lha)

vorlix_test(archive_changes_end_to_end_test
  SOURCES archive_changes_end_to_end_test.cc
  LIBS test_support)
add_dependencies(archive_changes_end_to_end_test vorlix command pkzip pkunzip arj lha)
