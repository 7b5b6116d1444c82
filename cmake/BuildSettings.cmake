# Deployment settings. Staging talks to the local arcade; a release build for the
# operator sets the Production values on the cmake command line.
set(CATCHOVA_USE_STAGING ON CACHE BOOL "Use the Staging settings asset instead of Production")
set(CATCHOVA_DEBUG_BUILD ON CACHE BOOL "Keep the engine log on and use debug identities")

set(CATCHOVA_PROD_URL_API "" CACHE STRING "Production API base URL (scheme and host)")
set(CATCHOVA_PROD_API_VERSION "1.0" CACHE STRING "Production API version element")
set(CATCHOVA_PROD_URL_WS "" CACHE STRING "Production booth Socket.IO URL")
set(CATCHOVA_PROD_URL_WWW "" CACHE STRING "Production fallback web page base URL")
set(CATCHOVA_PROD_SESSION_DOMAIN "" CACHE STRING "Production web-session cookie domain")
set(CATCHOVA_PROD_SESSION_KEY "" CACHE STRING "Production web-session cookie name")

# Outside services' credentials.
set(CATCHOVA_ADJUST_ANDROID_TOKEN "" CACHE STRING "Attribution service Android app token")
set(CATCHOVA_ADJUST_IOS_TOKEN "" CACHE STRING "Attribution service iOS app token")
set(CATCHOVA_ADJUST_SIGNATURE "0,0,0,0,0" CACHE STRING "Attribution SDK app secret: secret id and four info numbers (signed 64-bit)")
set(CATCHOVA_REPRO_APP_TOKEN "" CACHE STRING "Marketing SDK app token")
set(CATCHOVA_ADJUST_EVENT_TOKENS "" CACHE STRING "Attribution event tokens, Name=token;Name=token (guest variants end in Guest)")

# Preference cipher for the stored mail password (a device-local obfuscation shared with
# earlier app versions, so the values must match theirs in a real deployment).
set(CATCHOVA_DEFAULT_KEY "0123456789abcdef" CACHE STRING "AES-128 key of the stored credential (16 bytes)")
set(CATCHOVA_DEFAULT_IV "fedcba9876543210" CACHE STRING "AES-128 IV of the stored credential (16 bytes)")

foreach(flag CATCHOVA_USE_STAGING CATCHOVA_DEBUG_BUILD)
  if(${flag})
    set(${flag}_BOOL true)
  else()
    set(${flag}_BOOL false)
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
  ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/assets/Catchova/Settings/Production.json.in
  ${CMAKE_BINARY_DIR}/generated/Catchova/Settings/Production.json @ONLY)
