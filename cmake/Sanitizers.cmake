# VQ_SANITIZE selects the sanitizer build: "" (none), "address" (AddressSanitizer and
# UndefinedBehaviorSanitizer, any report fails the run) or "thread" (ThreadSanitizer).
set(VQ_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")

if(VQ_SANITIZE STREQUAL "address")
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
