# The tutorial's guidance kit: cursor, arrow, scripted characters, kit camera
# and the tutorial character dialog. Included by tutorial/CMakeLists.txt.
target_sources(moravale_layer PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/arrow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kit_camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kit_modules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kit_npc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/npc_dialog.cpp)

moravale_add_tests(tutorial_kit_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/arrow_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cursor_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kit_npc_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/npc_dialog_test.cpp
  LIBS moravale_layer moravale_testing)
