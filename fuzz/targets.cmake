# Libraries each fuzz target links, one line per target.
set(VEK_FUZZ_DEPS_text_format_signature Text)
set(VEK_FUZZ_DEPS_common_log_value Common)
set(VEK_FUZZ_DEPS_acn_root_layer Acn AcnIds)
set(VEK_FUZZ_DEPS_acn_streaming_packet Acn AcnIds)
set(VEK_FUZZ_DEPS_archive_reader PersistentStorage)
set(VEK_FUZZ_DEPS_show_object_list ShowDataObjects)
