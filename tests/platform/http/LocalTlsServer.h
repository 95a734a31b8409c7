/*
 * Builds a key, a certificate and a TLS context, opens a loopback socket and serves it from its
 * own thread, one connection at a time. The constructor starts the thread last and the destructor
 * ends it first, because Run uses the socket and the context. The counters are atomic since tests
 * read them while the thread runs.
 */
#pragma once
// A one-thread TLS server on 127.0.0.1 for tests, with a fresh self-signed certificate for
// "127.0.0.1" that no client trusts. It answers each completed handshake with the same bytes and
// counts the handshakes that completed.

#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/LocalHttpServer.h"

class LocalTlsServer {
  public:
    explicit LocalTlsServer(std::string reply) : reply_(std::move(reply)) {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        if (!key_ || !cert_) throw std::runtime_error("tls server: no key");
        // The field counts from zero, so 2 means X.509 v3.
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert_), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equals subject, which makes it self-signed. Signing follows because the signature
        // covers the fields set above.
        X509_set_issuer_name(cert_, name);
        X509_sign(cert_, key_, EVP_sha256());
        ctx_ = SSL_CTX_new(TLS_server_method());
        // The certificate goes in first, so loading the key also checks that the two belong
        // together.
        if (!ctx_ || SSL_CTX_use_certificate(ctx_, cert_) != 1 ||
            SSL_CTX_use_PrivateKey(ctx_, key_) != 1)
            throw std::runtime_error("tls server: no context");

        // Also fills in port_, which Url needs.
        fd_ = ListenOnLoopback(port_, "tls server");
        thread_ = std::thread([this] { Run(); });
    }
    ~LocalTlsServer() {
        stop_ = true;
        // Run may still be using fd_ and ctx_, so nothing is released before the thread has ended.
        thread_.join();
        ::close(fd_);
        SSL_CTX_free(ctx_);
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    LocalTlsServer(const LocalTlsServer&) = delete;
    LocalTlsServer& operator=(const LocalTlsServer&) = delete;

    std::string Url(const std::string& path = "/") const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Handshakes() const { return handshakes_; }
    int Connections() const { return connections_; }

  private:
    void Run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // Waking every 20 ms lets the loop notice stop_ when nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            // Raised before the handshake: a client that rejects the certificate adds 1 here and
            // nothing to handshakes_.
            ++connections_;
            timeval limit{2, 0};  // a client that stops talking cannot hold the server
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            SSL* ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, c);
            if (SSL_accept(ssl) == 1) {
                ++handshakes_;
                char buf[4096];
                SSL_read(ssl, buf, sizeof buf);
                SSL_write(ssl, reply_.data(), int(reply_.size()));
                SSL_shutdown(ssl);
            }
            // Leaves the socket open, since SSL_set_fd does not hand over ownership; hence the
            // close below.
            SSL_free(ssl);
            // The error queue belongs to the thread, so entries from a failed handshake would
            // otherwise linger into the next connection.
            ERR_clear_error();
            ::close(c);
        }
    }

    std::string reply_;
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    SSL_CTX* ctx_ = nullptr;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> handshakes_{0};
    std::thread thread_;
};
