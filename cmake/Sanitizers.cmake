# VQ_SANITIZE selects the sanitizer build: "" (none), "address" (AddressSanitizer and
# UndefinedBehaviorSanitizer, any report fails the run), "thread" (ThreadSanitizer) or "fuzz"
# (clang only: the address and undefined-behaviour sanitizers plus libFuzzer's coverage, for
# the targets under fuzz/; see fuzz/run.sh).
set(VQ_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")

if(VQ_SANITIZE STREQUAL "address")
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(VQ_SANITIZE STREQUAL "fuzz")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VQ_SANITIZE=fuzz needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(VQ_SANITIZE STREQUAL "thread")
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT VQ_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Unknown VQ_SANITIZE value '${VQ_SANITIZE}'")
endif()

if(_san)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()
