# The WebAssembly build (emcmake, see `make wasm`): OpenSSL's libcrypto and libsecp256k1 come
# from the wasm sysroot that scripts/setup-wasm builds, not from the system.
if(DEFINED ENV{QUILLON_CACHE})
  set(_wasm_cache "$ENV{QUILLON_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_wasm_cache "$ENV{XDG_CACHE_HOME}/quillon")
else()
  set(_wasm_cache "$ENV{HOME}/.cache/quillon")
endif()
set(QUILLON_WASM_SYSROOT "${_wasm_cache}/wasm/sysroot" CACHE PATH
    "libcrypto and libsecp256k1 built for wasm (scripts/setup-wasm)")

foreach(_lib crypto secp256k1)
  if(NOT EXISTS "${QUILLON_WASM_SYSROOT}/lib/lib${_lib}.a")
    message(FATAL_ERROR "${QUILLON_WASM_SYSROOT}/lib/lib${_lib}.a not found: run scripts/setup-wasm")
  endif()
endforeach()

add_library(OpenSSL::Crypto STATIC IMPORTED)
set_target_properties(OpenSSL::Crypto PROPERTIES
  IMPORTED_LOCATION "${QUILLON_WASM_SYSROOT}/lib/libcrypto.a"
  INTERFACE_INCLUDE_DIRECTORIES "${QUILLON_WASM_SYSROOT}/include")
add_library(PkgConfig::SECP256K1 STATIC IMPORTED)
set_target_properties(PkgConfig::SECP256K1 PROPERTIES
  IMPORTED_LOCATION "${QUILLON_WASM_SYSROOT}/lib/libsecp256k1.a"
  INTERFACE_INCLUDE_DIRECTORIES "${QUILLON_WASM_SYSROOT}/include")

# The interpreter is compiled as C++ and raises script errors as exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
