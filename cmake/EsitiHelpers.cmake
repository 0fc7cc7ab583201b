# Warnings are set per target, never directory-wide.
function(esiti_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
endfunction()

# Embeds FILE's bytes into TARGET as `extern const unsigned char SYMBOL[]` and
# `extern const std::size_t SYMBOL_size` in namespace esiti::resources. The bytes
# are written as a hex array by a `cmake -P` step, so any content (even an empty
# file) survives unchanged.
function(esiti_embed target symbol file)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${file} -DOUTPUT=${out} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/Embed.cmake"
    DEPENDS "${file}" "${PROJECT_SOURCE_DIR}/cmake/Embed.cmake"
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
