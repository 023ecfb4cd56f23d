/*
 * Builds a throwaway certificate chain in memory, saves only the CA certificate to disk, and then
 * answers TLS connections one after another on a background thread. Setup runs in a fixed order,
 * keys, certificates, TLS context, PEM file, listening socket, thread, and a failure at any step
 * leaves the listening descriptor at -1, which is how a caller learns of it. The scripted answers
 * and the request log are shared between the test's thread and the server's, so one mutex guards
 * them.
 */
#include "tests/support/https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fixtures {
namespace {

// The value is parsed from OpenSSL's configuration syntax. The context supplies the subject and
// issuer certificates from which the key identifiers are derived. X509_add_ext stores a copy, so
// the extension made here is freed either way.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// A certificate for key, signed by issuerKey (itself when issuer is null).
X509* MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial,
                      bool ca) {
  X509* cert = X509_new();
  // Version numbers start at 0, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Valid from an hour ago, which tolerates a small clock difference, until 30 days ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 60L * 60 * 24 * 30);
  // Set before the extensions, because the "hash" key identifier is computed from this key.
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                             0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : cert;
  bool ok = true;
  if (ca) {
    // The subject key identifier made here is what a server certificate's authority key identifier
    // refers to, so the CA has to be complete before it signs another certificate.
    ok = AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
         AddExtension(cert, signer, NID_subject_key_identifier, "hash");
  } else {
    // The client connects by address, so the alternative names must hold the IP as well as the DNS
    // name.
    ok = AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE") &&
         AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
         AddExtension(cert, signer, NID_ext_key_usage, "serverAuth") &&
         AddExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
         AddExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
  }
  // Signing comes last because the signature covers every field and extension set above.
  if (!ok || X509_sign(cert, issuerKey, EVP_sha256()) == 0) {
    X509_free(cert);
    return nullptr;
  }
  return cert;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    default: return "Status";
  }
}

// Repeats SSL_write until everything is out. An error, a closed connection or an expired send
// timeout gives false, and the caller then stops sending.
bool WriteAll(SSL* ssl, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    int n = SSL_write(ssl, bytes.data() + at, int(bytes.size() - at));
    if (n <= 0) return false;
    at += size_t(n);
  }
  return true;
}

}  // namespace

HttpsTestServer::HttpsTestServer(std::string caPemPath, uint16_t port) {
  // A client that hangs up early would otherwise end the whole process with SIGPIPE on the next
  // write. The setting is process-wide and stays after the server is gone.
  std::signal(SIGPIPE, SIG_IGN);
  if (caPemPath.empty()) {
    char pattern[] = "/tmp/https_test_XXXXXX";
    if (!mkdtemp(pattern)) return;
    tempDir_ = pattern;
    caPemPath = tempDir_ + "/ca.pem";
  }
  caFile_ = caPemPath;

  EVP_PKEY* caKey = EVP_EC_gen("P-256");
  EVP_PKEY* serverKey = EVP_EC_gen("P-256");
  // Each step runs only if the one before it gave an object, so one null passes down the chain and
  // is caught by the single check on ctx.
  X509* ca = caKey ? MakeCertificate(caKey, "Local patch test CA", nullptr, caKey, 1, true) : nullptr;
  X509* server = (ca && serverKey) ? MakeCertificate(serverKey, "127.0.0.1", ca, caKey, 2, false) : nullptr;
  SSL_CTX* ctx = server ? SSL_CTX_new(TLS_server_method()) : nullptr;
  bool ok = ctx && SSL_CTX_use_certificate(ctx, server) == 1 && SSL_CTX_use_PrivateKey(ctx, serverKey) == 1;
  if (ok) {
    FILE* f = std::fopen(caFile_.c_str(), "wb");
    ok = f && PEM_write_X509(f, ca) == 1;
    // fclose flushes the buffered bytes, so its result counts towards whether the PEM file was
    // written.
    if (f) ok = std::fclose(f) == 0 && ok;
  }
  // The context holds its own references to the server certificate and key. The free functions
  // accept null, so this also cleans up after a partial failure.
  X509_free(ca);
  X509_free(server);
  EVP_PKEY_free(caKey);
  EVP_PKEY_free(serverKey);
  if (!ok) {
    if (ctx) SSL_CTX_free(ctx);
    return;
  }
  ctx_ = ctx;

  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Port 0 lets the system pick a free one; getsockname then reads back the number that Port and
  // Url report.
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    return;
  }
  listenFd_ = fd;
  port_ = ntohs(addr.sin_port);
  // Started last, since the thread uses the context and the listening socket at once.
  thread_ = std::thread([this] { Serve(); });
}

HttpsTestServer::~HttpsTestServer() {
  // The thread must be joined before the socket and the context it uses are released. A connection
  // already being handled is finished first.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
  // Only the folder made here is removed; a PEM file at a path the caller gave stays.
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

std::string HttpsTestServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

// A second call for the same path replaces its answer, so a test can change the script between two
// requests.
void HttpsTestServer::Route(const std::string& path, HttpsAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& r : routes_) {
    if (r.first == path) {
      r.second = std::move(answer);
      return;
    }
  }
  routes_.emplace_back(path, std::move(answer));
}

void HttpsTestServer::SetHandler(std::function<bool(const std::string&, HttpsAnswer&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

std::vector<HttpsRequestSeen> HttpsTestServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void HttpsTestServer::Serve() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // Waking every 50 ms lets an idle server notice the stop flag, which a blocking accept would
    // not.
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // A silent client can hold up a single read or write for 5 seconds, not the only serving
    // thread for ever.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    HandleConnection(fd);
    ::close(fd);
  }
}

void HttpsTestServer::HandleConnection(int fd) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) != 1) {  // a client that does not trust us ends here
    SSL_free(ssl);
    ERR_clear_error();
    return;
  }
  std::string head;
  char buffer[4096];
  // Reads up to the blank line that ends the head, or until 64 KiB have arrived. A request body is
  // not read on purpose, though its first bytes may be in the same read.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) break;
    head.append(buffer, size_t(n));
  }
  std::string path;
  size_t sp = head.find(' ');
  // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so 6 - 3 - 1 = 2 characters from 4 give "/a".
  if (sp != std::string::npos) path = head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);

  HttpsAnswer answer;
  answer.status = 404;
  answer.body = "not found";
  {
    // Held while the handler runs, so the handler must not call Route, SetHandler or Requests: the
    // mutex is not recursive.
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back({path, head});
    // The handler receives the 404 answer to fill in. If it returns false and no route matches,
    // whatever it changed is still sent.
    bool found = handler_ && handler_(path, answer);
    for (auto& r : routes_) {
      if (!found && r.first == path) {
        answer = r.second;
        found = true;
      }
    }
  }

  std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
  // Chunked wins over any contentLength. An explicit length is sent even when it differs from the
  // body, which is how a truncated download is scripted.
  if (answer.chunked) {
    out += "Transfer-Encoding: chunked\r\n";
  } else if (answer.contentLength == -1) {
    out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  } else if (answer.contentLength >= 0) {
    out += "Content-Length: " + std::to_string(answer.contentLength) + "\r\n";
  }
  if (!answer.location.empty()) out += "Location: " + answer.location + "\r\n";
  out += "Connection: close\r\n\r\n";
  bool ok = WriteAll(ssl, out);
  // At least 1, so the loop's step is never zero. Ten bytes with a writeChunk of 4 go out as 4, 4
  // and 2, with a pause before the second and third.
  const size_t step = answer.writeChunk ? answer.writeChunk : std::max<size_t>(answer.body.size(), 1);
  for (size_t at = 0; ok && at < answer.body.size(); at += step) {
    if (at > 0 && answer.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.pauseMs));
    std::string piece = answer.body.substr(at, step);
    if (answer.chunked) {
      char size[32];
      // Chunk sizes are in hexadecimal: 26 bytes are announced as "1a".
      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
      piece = size + piece + "\r\n";
    }
    ok = WriteAll(ssl, piece);
  }
  // The zero-length chunk marks the end of the body; without it the client would see the transfer
  // as cut short.
  if (ok && answer.chunked) WriteAll(ssl, "0\r\n\r\n");
  SSL_shutdown(ssl);
  SSL_free(ssl);
  ERR_clear_error();
}

}  // namespace fixtures
