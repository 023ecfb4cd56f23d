/*
 * Turns two settings strings into a table of word-to-endpoint rules and answers which host and
 * port belong to a server name. Parsing drops a rule it cannot use and goes on with the next.
 * Lookup walks the rules in their written order, so an earlier match hides a later one. The
 * build's own table is parsed once, on first use, and shared from then on.
 */
#include "net/server_endpoints.h"

#include "build_settings.h"
#include "engine/text_functions.h"
#include "platform/codepage.h"

namespace {

// "host:port"; the last ':' splits, so a bracket-less IPv6 host cannot be
// written (none is needed).
bool ParseEndpoint(std::string_view text, TServerEndpoint& out) {
  text = TrimBlanks(text);
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string host(TrimBlanks(text.substr(0, colon)));
  const int port = SafeStrToInt(TrimBlanks(text.substr(colon + 1)));
  // The result is written only after this check, so a refused text leaves the caller's endpoint
  // untouched.
  if (host.empty() || port < 1 || port > 65535) return false;
  out.Host = host;
  out.Port = port;
  return true;
}

}  // namespace

TServerEndpoint TServerEndpointTable::Lookup(std::string_view serverName) const {
  const std::string name = LowerAscii(serverName);
  for (const TServerEndpointRule& r : Rules) {
    if (name.find(LowerAscii(r.Word)) != std::string::npos) return r.Endpoint;
  }
  return Default;
}

TServerEndpointTable ParseServerEndpointTable(std::string_view rules, std::string_view defaultEndpoint) {
  TServerEndpointTable table;
  while (!rules.empty()) {
    const size_t semi = rules.find(';');
    std::string_view rule = rules.substr(0, semi);
    // The last rule has no ';' after it: it takes the whole rest, and the emptied view ends the
    // loop.
    rules = semi == std::string_view::npos ? std::string_view() : rules.substr(semi + 1);
    const size_t eq = rule.find('=');
    if (eq == std::string_view::npos) continue;
    TServerEndpointRule r;
    r.Word = platform::FromUtf8(TrimBlanks(rule.substr(0, eq)));
    // An empty word would be found in every name and hide all rules after it.
    if (r.Word.empty() || !ParseEndpoint(rule.substr(eq + 1), r.Endpoint)) continue;
    table.Rules.push_back(std::move(r));
  }
  if (!ParseEndpoint(defaultEndpoint, table.Default)) table.Default = TServerEndpoint{};
  return table;
}

const TServerEndpointTable& BuildServerEndpoints() {
  static const TServerEndpointTable table =
      ParseServerEndpointTable(build_settings::kServerEndpointRules, build_settings::kServerEndpointDefault);
  return table;
}
