target_link_libraries(slots-cli PRIVATE slots_recall slots_json)
