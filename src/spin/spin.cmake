# The spin controller, the spin log writers and the free-spin rules.
add_library(slots_spin
  ${CMAKE_CURRENT_LIST_DIR}/SpinBtn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSVHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CsvFile.cpp)
target_link_libraries(slots_spin PUBLIC slots_hub slots_payout slots_account slots_presentation
                      slots_ads slots_engine slots_reels)
