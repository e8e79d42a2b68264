#pragma once
// Operations sent from a peer address of the test's own (any 127.x.y.z), each
// on a connection of its own that the server closes after its answer.
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>

#include "RawConnection.h"
#include "ServerFixture.h"

namespace server::test {

// Sends the request line and fields `head` (each line ending in CRLF, without
// the blank line) and `body` from `source`; the answer's JSON body.
inline QJsonObject sendFrom(int port, const char* source, const std::string& head, const std::string& body = {}) {
  const int fd = connectTo(port, source);
  EXPECT_GE(fd, 0) << source;
  if (fd < 0) return {};
  const timeval wait{30, 0};  // a server that never answers fails the test instead of holding it
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  EXPECT_TRUE(sendText(fd, head + "Host: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body));
  std::string answer;
  for (;;) {
    char buf[8192];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    answer.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  const size_t start = answer.find("\r\n\r\n");
  EXPECT_NE(start, std::string::npos) << source << ": " << answer;
  if (start == std::string::npos) return {};
  return QJsonDocument::fromJson(QByteArray::fromStdString(answer.substr(start + 4))).object();
}

// GET /orvn/<endpoint> with `params` from `source`.
inline QJsonObject opFrom(int port, const char* source, const std::string& endpoint, const Params& params) {
  return sendFrom(port, source, "GET /orvn/" + endpoint + query(params) + " HTTP/1.1\r\n");
}

// POST /orvn/<endpoint> of one file part named "file", as the app uploads, from `source`.
inline QJsonObject uploadFrom(int port, const char* source, const std::string& endpoint, const std::string& fileName,
                              const std::string& content) {
  const std::string boundary = "orvaneTestBoundary7d3f";
  const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                           fileName + "\"\r\nContent-Type: image/jpg\r\n\r\n" + content + "\r\n--" + boundary + "--\r\n";
  return sendFrom(port, source,
                  "POST /orvn/" + endpoint + " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + boundary + "\r\n",
                  body);
}

}  // namespace server::test
