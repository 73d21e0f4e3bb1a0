# simulate and audit: the machine's mathematics at scale.
target_link_libraries(slots-cli PRIVATE slots_sim slots_sim_log)
