# Warnings are set per target, never directory-wide.
function(esiti_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
endfunction()

# Embeds FILE's bytes into TARGET as `esiti::resources::SYMBOL`, an EmbeddedFile,
# declared by the header "SYMBOL.h". The bytes are written as a hex array by a
# `cmake -P` step, so any content (even an empty file) survives unchanged.
function(esiti_embed target symbol file)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/embedded")
  file(CONFIGURE OUTPUT "${dir}/${symbol}.h" CONTENT
"#pragma once
#include \"Embedded.h\"
namespace esiti::resources {
extern const EmbeddedFile ${symbol};
}
")
  add_custom_command(
    OUTPUT "${dir}/${symbol}.cpp"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${file} -DOUTPUT=${dir}/${symbol}.cpp -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/Embed.cmake"
    DEPENDS "${file}" "${PROJECT_SOURCE_DIR}/cmake/Embed.cmake"
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE "${dir}/${symbol}.cpp")
  target_include_directories(${target} PRIVATE "${dir}")
endfunction()
