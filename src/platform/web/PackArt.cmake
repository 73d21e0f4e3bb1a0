# cmake -DPNG_DIR=... -DOUT_DIR=... -DCWEBP=... -P PackArt.cmake
# Turns the exported artwork into WebP files for the page: the full-screen backgrounds (opaque,
# soft gradients) lossy at quality 90, every symbol and icon lossless so its edges stay exact.
file(GLOB_RECURSE pngs RELATIVE "${PNG_DIR}" "${PNG_DIR}/*.png")
file(REMOVE_RECURSE "${OUT_DIR}")
foreach(png ${pngs})
  string(REGEX REPLACE "\\.png$" ".webp" webp "${png}")
  get_filename_component(dir "${OUT_DIR}/${webp}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  if(png MATCHES "background\\.png$")
    set(mode -q 90)
  else()
    set(mode -lossless -z 9)
  endif()
  execute_process(COMMAND "${CWEBP}" -quiet ${mode} "${PNG_DIR}/${png}" -o "${OUT_DIR}/${webp}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cwebp failed on ${png}")
  endif()
endforeach()
