target_link_libraries(slots-cli PRIVATE slots_account slots_json)
