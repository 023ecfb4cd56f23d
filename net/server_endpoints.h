// The endpoint table the patcher tests the game server with: rules that map
// a word contained in the server name to a host and port, and a default for
// names no rule matches. The build's table comes from the build settings.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct TServerEndpoint {
  std::string Host;
  int Port = 0;
};

struct TServerEndpointRule {
  std::string Word;  // code-page bytes
  TServerEndpoint Endpoint;
};

struct TServerEndpointTable {
  std::vector<TServerEndpointRule> Rules;
  TServerEndpoint Default;
  // The first rule whose word the name (code-page bytes) contains, ASCII
  // letters compared without case; the default when none does.
  TServerEndpoint Lookup(std::string_view serverName) const;
};

// "word=host:port;word=host:port" (UTF-8) and "host:port": blanks around the
// parts are dropped; a rule without a word, host or a port of 1..65535 is
// left out; a malformed default gives an empty host, which no test passes.
TServerEndpointTable ParseServerEndpointTable(std::string_view rules, std::string_view defaultEndpoint);

// The table of the build settings.
const TServerEndpointTable& BuildServerEndpoints();
