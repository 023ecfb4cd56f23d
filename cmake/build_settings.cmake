# Build settings of the client, written into one generated header. The
# defaults serve the local trial against the loopback test server.
set(CLIENT_BALANCE_HOST "127.0.0.1" CACHE STRING "Balance server host")
set(CLIENT_BALANCE_PORT "3052" CACHE STRING "Balance server port")
set(CLIENT_CIPHER_KEY "0x5A17C0DE" CACHE STRING "32-bit key of the packet stream cipher, shared with the server")
set(CLIENT_PATCH_BASE "https://127.0.0.1/patch/" CACHE STRING "Base address of the patch archives")
set(CLIENT_PATCH_PUBLIC_KEY "" CACHE STRING "Ed25519 public key (hex) the patch archive signatures are checked against")
set(CLIENT_HOME_PAGE "https://127.0.0.1/" CACHE STRING "Home page address")
set(CLIENT_HELP_SITE "https://127.0.0.1" CACHE STRING "Help web server (the help page is /help/help.htm on it)")
set(CLIENT_BOARD_PAGE "https://127.0.0.1/board/" CACHE STRING "Web-board address")
set(CLIENT_ACCOUNT_BUTTON "1" CACHE STRING "1 when the login window offers the account button")
set(CLIENT_PSEUDO_ACCOUNT "" CACHE STRING "Pseudo-account of the account window")
set(CLIENT_NINE_DIGITS "000000000" CACHE STRING "Fixed nine-digit text of the account window")

set(CLIENT_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in ${CLIENT_GENERATED_DIR}/build_settings.h @ONLY)
