# RunCommand and the command table.
vorlix_library(vx_inspect_commands
  command_table.cc
  run_command.cc
)
target_link_libraries(vx_inspect_commands PUBLIC vx_platform vx_console vx_callerlog)

vorlix_test(inspect_commands_test
  SOURCES command_table_test.cc run_command_test.cc
  LIBS vx_inspect_commands test_support)
add_dependencies(inspect_commands_test command pkzip pkunzip arj lha)
