# Build settings of the client, written into one generated header. The
# defaults serve the local trial against the loopback test server.
set(CLIENT_BALANCE_HOST "127.0.0.1" CACHE STRING "Balance server host")
set(CLIENT_BALANCE_PORT "3052" CACHE STRING "Balance server port")
set(CLIENT_CIPHER_KEY "0x5A17C0DE" CACHE STRING "32-bit key of the packet stream cipher, shared with the server")
set(CLIENT_PATCH_BASE "https://127.0.0.1/patchfile/updates/" CACHE STRING "Base address of the patch archives (the version and \"/patch.zip\" follow)")
set(CLIENT_PATCH_PUBLIC_KEY "" CACHE STRING "Ed25519 public key (hex) the patch archive signatures are checked against")
set(CLIENT_PATCH_CA_FILE "" CACHE STRING "CA certificate file the patch download trusts in place of the system store (local trials only)")
set(CLIENT_HOME_PAGE "https://127.0.0.1/" CACHE STRING "Home page address")
set(CLIENT_HELP_SITE "https://127.0.0.1" CACHE STRING "Help web server (the help page is /help/help.htm on it)")
set(CLIENT_BOARD_PAGE "https://127.0.0.1/board/" CACHE STRING "Web-board address")
set(CLIENT_ACCOUNT_BUTTON "1" CACHE STRING "1 when the login window offers the account button")
set(CLIENT_PSEUDO_ACCOUNT "accountdesk" CACHE STRING "Pseudo-account the account window logs in with (lower-case letters)")
set(CLIENT_PSEUDO_PASSWORD "deskkey" CACHE STRING "Password of the account window's pseudo-account (lower-case letters; never logged)")
set(CLIENT_NINE_DIGITS "000000000" CACHE STRING "Fixed nine-digit text of the account window")
set(CLIENT_SERVICE_WEB_ADDRESS "https://127.0.0.1/" CACHE STRING "The service's web address the patcher window shows")
set(CLIENT_PUBLISHER_NAME "Local trial" CACHE STRING "The publisher's name the patcher window shows")
# The server whose endpoint the patcher tests: rules "word=host:port" joined
# by ';' (the first rule whose word the server name contains wins), then the
# default endpoint when none matches.
set(CLIENT_SERVER_ENDPOINT_RULES "Local=${CLIENT_BALANCE_HOST}:${CLIENT_BALANCE_PORT}" CACHE STRING
    "Patcher server endpoint rules: word=host:port;...")
set(CLIENT_SERVER_ENDPOINT_DEFAULT "${CLIENT_BALANCE_HOST}:${CLIENT_BALANCE_PORT}" CACHE STRING
    "Patcher server endpoint when no rule matches: host:port")
set(CLIENT_DEFAULT_SERVER_NAME "Local test server" CACHE STRING "Server name when Client.ini names none")
set(CLIENT_GAME_EXECUTABLE "Client" CACHE STRING "File name of the game's executable in the program folder")

set(CLIENT_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in ${CLIENT_GENERATED_DIR}/build_settings.h @ONLY)
