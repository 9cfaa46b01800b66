// The server's own TLS: a certificate and key given in the options, made
// here for the test (a self-signed pair, generated in-process), a login
// over HTTPS whose cookie is Secure, and no plain HTTP on that port.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>

#include "web_test_support.h"

namespace velqua_web_testing {
namespace {

// A self-signed certificate for 127.0.0.1 and its P-256 key, as PEM files.
void MakeCertificate(const std::string& cert_path, const std::string& key_path) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
  std::FILE* out = std::fopen(cert_path.c_str(), "w");
  PEM_write_X509(out, cert);
  std::fclose(out);
  out = std::fopen(key_path.c_str(), "w");
  PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  X509_free(cert);
  EVP_PKEY_free(key);
}

class TlsTest : public WebTest {
 protected:
  TlsTest() : dir_(std::filesystem::path(url_).parent_path().string()) {}
  std::string dir_;
};

TEST_P(TlsTest, ALoginOverHttpsGetsASecureCookieAndPlainHttpIsNotServed) {
  const std::string cert = dir_ + "/cert.pem", key = dir_ + "/key.pem";
  MakeCertificate(cert, key);
  Start(true, [&](velqua_web::ServeOptions& o) {
    o.tls_cert = cert;
    o.tls_key = key;
  });
  httplib::SSLClient https("127.0.0.1", server_->port());
  https.enable_server_certificate_verification(false);  // self-signed
  const auto login = https.Post("/api/login", R"({"name":"vic","password":"secret-password"})",
                                "application/json");
  ASSERT_TRUE(login) << httplib::to_string(login.error());
  ASSERT_EQ(login->status, 200) << login->body;
  const std::string cookie = login->get_header_value("Set-Cookie");
  for (const char* part : {"velqua_session=", "; HttpOnly", "; SameSite=Strict", "; Secure"}) {
    SCOPED_TRACE(part);
    EXPECT_NE(cookie.find(part), std::string::npos) << cookie;
  }
  const std::string token = cookie.substr(0, cookie.find(';'));
  const auto session = https.Get("/api/session", {{"Cookie", token}});
  ASSERT_TRUE(session);
  EXPECT_EQ(session->status, 200);
  EXPECT_NE(session->body.find("\"vic\""), std::string::npos) << session->body;
  // Plain HTTP on the TLS port gets no answer.
  httplib::Client plain("127.0.0.1", server_->port());
  plain.set_read_timeout(2, 0);
  const auto refused = plain.Get("/api/session");
  EXPECT_TRUE(!refused || refused->status >= 400);
}

TEST_P(TlsTest, APlainServersCookieIsNotSecureAndBadTlsFilesDoNotStart) {
  Start();
  EXPECT_EQ(client_->Login("vic", "secret-password"), 200);
  httplib::Client http("127.0.0.1", server_->port());
  const auto login =
      http.Post("/api/login", R"({"name":"vic","password":"secret-password"})", "application/json");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->get_header_value("Set-Cookie").find("Secure"), std::string::npos);

  const std::string cert = dir_ + "/cert.pem", key = dir_ + "/key.pem";
  MakeCertificate(cert, key);
  std::FILE* out = std::fopen((dir_ + "/not-a-key.pem").c_str(), "w");
  std::fputs("-----BEGIN PRIVATE KEY-----\nbm9uZQ==\n-----END PRIVATE KEY-----\n", out);
  std::fclose(out);
  struct Row {
    std::string cert, key, says;
  };
  const Row rows[] = {
      {cert, "", "both tls_cert and tls_key"},
      {cert, dir_ + "/not-a-key.pem", "TLS certificate"},
      {dir_ + "/missing.pem", key, "TLS certificate"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cert + " " + row.key);
    velqua_web::ServeOptions o;
    o.db = url_;
    o.listen = "127.0.0.1:0";
    o.tls_cert = row.cert;
    o.tls_key = row.key;
    try {
      velqua_web::Server server(o);
      ADD_FAILURE() << "started";
    } catch (const velqua_web::ServeError& e) {
      EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << e.what();
    }
  }
}

// TLS is the server's, not the store's: one engine is enough.
INSTANTIATE_TEST_SUITE_P(Engines, TlsTest, ::testing::Values(Engine::kSqlite),
                         velqua_store_testing::EngineName);

}  // namespace
}  // namespace velqua_web_testing
