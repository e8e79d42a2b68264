// The table of open connections cannot be filled by a few addresses: each
// address has a share well below the total, and a newcomer to a full table
// takes the place of a connection still waiting for a whole request, the
// longest waiting one of the address holding the most connections, never one
// being answered.
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "RawConnection.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

const std::string kPriceRequest = "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
// A header that never ends.
const std::string kHalfHeader = "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";

class ConnectionTableTest : public ServerFixture {
 protected:
  // Half-sent headers and idle kept-alive connections stay for the whole test
  // unless the server makes room with them.
  ConnectionTableTest() {
    connections_.header = std::chrono::minutes(5);
    connections_.idle = std::chrono::minutes(5);
  }
  void TearDown() override {
    for (const auto& [fd, source] : held_) ::close(fd);
    ServerFixture::TearDown();
  }

  void waitForOpenConnections(int count) {
    const auto until = SteadyClock::now() + std::chrono::seconds(10);
    while (server_->openConnections() != count && SteadyClock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server_->openConnections(), count);
  }
  // A connection from `source` that sends half a header and is kept; waits
  // until the server holds it, so that connections enter the table in the
  // order they are made. -1 when it cannot connect.
  int holdHalfHeader(const char* source) {
    const int before = server_->openConnections();
    const int fd = connectTo(server_->port(), source);
    if (fd < 0 || !sendText(fd, kHalfHeader)) return -1;
    held_[fd] = source;
    waitForOpenConnections(before + 1);
    return fd;
  }
  // A connection from `source` that sends half a header and is kept, without
  // waiting for the server to take it.
  int holdUnwaited(const std::string& source) {
    const int fd = connectTo(server_->port(), source.c_str());
    if (fd < 0) return -1;
    held_[fd] = source;
    sendText(fd, kHalfHeader);  // refused at once, the send may find the connection closed
    return fd;
  }
  // A connection from `source` that asks for the price; the status of the
  // answer (0 for none). The connection is kept open when `keep`; otherwise
  // it is ended and the server's side is seen closed before this returns, so
  // that the server no longer counts it: a count taken just after would
  // otherwise include a connection about to go.
  int ask(const char* source, bool keep = false) {
    const int fd = connectTo(server_->port(), source);
    if (fd < 0) return 0;
    const std::string answer = sendText(fd, kPriceRequest) ? receiveAnswers(fd) : std::string();
    const int status = answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
    if (keep) {
      held_[fd] = source;
      return status;
    }
    ::shutdown(fd, SHUT_WR);
    std::string rest;  // the rest of the answer, up to the server's close
    const auto until = SteadyClock::now() + std::chrono::seconds(10);
    while (receiveMore(fd, rest, until)) {
    }
    EXPECT_TRUE(closedByPeer(fd, 0)) << "the server keeps a connection its peer has ended";
    ::close(fd);
    return status;
  }
  // The held connections the server has closed, by a look that does not wait.
  std::vector<int> closedNow() const {
    std::vector<int> closed;
    for (const auto& [fd, source] : held_)
      if (closedByPeer(fd, 0)) closed.push_back(fd);
    return closed;
  }
  void forget(int fd) {
    ::close(fd);
    held_.erase(fd);
  }

  std::map<int, std::string> held_;  // the test's open connections and their source addresses
};

// Four connections per address, 32 in all: nine addresses more than fill it.
class SmallTableTest : public ConnectionTableTest {
 protected:
  SmallTableTest() {
    connections_.perPeer = 4;
    connections_.total = 32;
  }
};

TEST_F(SmallTableTest, NineAddressesHoldingHalfHeadersDoNotLockOutATenth) {
  // Each of nine addresses opens as many as it is let; the last ones find the
  // table full.
  for (int a = 1; a <= 9; ++a) {
    const std::string source = "127.0.0." + std::to_string(10 + a);
    for (int i = 0; i < 4; ++i) ASSERT_GE(holdUnwaited(source), 0);
  }
  const auto until = SteadyClock::now() + std::chrono::seconds(10);
  while (closedNow().size() < 4 && SteadyClock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(closedNow().size(), 4u) << "36 connections, 32 places";
  for (int round = 0; round < 3; ++round) {
    // The attackers open again what was closed, until the table is full.
    const auto bound = SteadyClock::now() + std::chrono::seconds(10);
    while (server_->openConnections() < 32 && SteadyClock::now() < bound) {
      for (int fd : closedNow()) {
        const std::string source = held_[fd];
        forget(fd);
        ASSERT_GE(holdUnwaited(source), 0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(server_->openConnections(), 32) << "round " << round;
    EXPECT_EQ(ask("127.0.0.20"), 200) << "round " << round << " open " << server_->openConnections() << " closed " << closedNow().size();
  }
}

// A newcomer to a full table replaces the longest waiting connection of the
// address holding the most; between addresses holding as many, the longest
// waiting of theirs.
class EightTableTest : public ConnectionTableTest {
 protected:
  EightTableTest() {
    connections_.perPeer = 4;
    connections_.total = 8;
  }
};

TEST_F(EightTableTest, TheLongestWaitingOfTheLargestHolderMakesRoom) {
  std::map<std::string, int> fd;  // A1..A4, B1, B2, C1, C2
  for (const char* name : {"B1", "B2", "A1", "A2", "A3", "A4", "C1", "C2"}) {
    const std::string source = std::string("127.0.0.") + (name[0] == 'A' ? "11" : name[0] == 'B' ? "12" : "13");
    fd[name] = holdHalfHeader(source.c_str());
    ASSERT_GE(fd[name], 0) << name;
  }
  struct Step {
    const char* newcomer;  // its address; it asks for the price and stays
    const char* replaced;
  };
  const Step steps[] = {
      {"127.0.0.21", "A1"},  // A holds 4
      {"127.0.0.22", "A2"},  // A holds 3
      {"127.0.0.23", "B1"},  // A, B and C hold 2: B1 waited longest
      {"127.0.0.24", "A3"},  // A and C hold 2: A3 waited longer than C1
      {"127.0.0.25", "C1"},  // C holds 2
      {"127.0.0.26", "B2"},  // every address holds 1: B2 waited longest
  };
  for (const Step& s : steps) {
    EXPECT_EQ(ask(s.newcomer, true), 200) << s.newcomer;
    EXPECT_TRUE(closedByPeer(fd[s.replaced], 10000)) << s.replaced << " makes room for " << s.newcomer;
    forget(fd[s.replaced]);
    EXPECT_TRUE(closedNow().empty()) << "only " << s.replaced << " is closed for " << s.newcomer;
    waitForOpenConnections(8);
  }
}

// An address with two requests on their way, their connections made and
// nothing of them arrived yet, holds the most connections of a full table;
// making room for a newcomer passes over them while they may take to come.
class SilentGraceTest : public EightTableTest {
 protected:
  SilentGraceTest() { connections_.firstBytesGrace = std::chrono::minutes(5); }
};

TEST_F(SilentGraceTest, NewConnectionsThatHaveSentNothingArePassedOver) {
  std::vector<int> others;
  for (int i = 0; i < 6; ++i) others.push_back(holdHalfHeader(("127.0.0." + std::to_string(11 + i)).c_str()));
  const int silent[] = {connectTo(server_->port(), "127.0.0.20"), connectTo(server_->port(), "127.0.0.20")};
  ASSERT_GE(silent[0], 0);
  ASSERT_GE(silent[1], 0);
  waitForOpenConnections(8);
  EXPECT_EQ(ask("127.0.0.30"), 200);
  EXPECT_TRUE(closedByPeer(others.front(), 10000)) << "the longest waiting of those that have sent something";
  for (int fd : silent) {
    EXPECT_FALSE(closedByPeer(fd, 0)) << "the silent ones stay";
    ASSERT_TRUE(sendText(fd, kPriceRequest));
    EXPECT_EQ(receiveAnswers(fd).rfind("HTTP/1.1 200", 0), 0u) << "and are answered once their requests come";
    ::close(fd);
  }
}

TEST_F(EightTableTest, AConnectionBeingAnsweredIsNotReplaced) {
  // Three requests held at the server: their workers keep them until released.
  httplib::Client admin("127.0.0.1", server_->port());
  ASSERT_TRUE(admin.Post("/admin/fault?kind=delay&count=3&seconds=600"));
  std::vector<int> answered;
  for (const char* source : {"127.0.0.11", "127.0.0.12", "127.0.0.13"}) {
    const int fd = connectTo(server_->port(), source);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendText(fd, kPriceRequest));
    answered.push_back(fd);
  }
  const auto until = SteadyClock::now() + std::chrono::seconds(10);
  for (;;) {
    auto res = admin.Get("/admin/fault/state");
    ASSERT_TRUE(res);
    if (res->body.find("\"remaining\":0") != std::string::npos) break;
    ASSERT_LT(SteadyClock::now(), until) << "the requests were not taken: " << res->body;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  admin.stop();
  waitForOpenConnections(3);

  // Five half headers fill the table; the newcomers that follow replace them,
  // never the older connections being answered.
  std::vector<int> half;
  for (int i = 0; i < 5; ++i) half.push_back(holdHalfHeader(("127.0.0." + std::to_string(21 + i)).c_str()));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ask(("127.0.0." + std::to_string(31 + i)).c_str()), 200) << i;
    EXPECT_TRUE(closedByPeer(half[i], 10000)) << i;
    forget(half[i]);
    EXPECT_TRUE(closedNow().empty()) << i;
    waitForOpenConnections(7);  // the newcomer has gone
    half.push_back(holdHalfHeader(("127.0.0." + std::to_string(41 + i)).c_str()));
  }
  for (int fd : answered) {
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "still being answered";
  }
  ASSERT_TRUE(httplib::Client("127.0.0.1", server_->port()).Post("/admin/fault/release"));
  for (int fd : answered) {
    EXPECT_EQ(receiveAnswers(fd).rfind("HTTP/1.1 200", 0), 0u);
    ::close(fd);
  }
}

// The production share: a sixteenth of the total, 128 of 2,048.
TEST_F(ConnectionTableTest, AnAddressBeyondItsShareIsRefused) {
  constexpr int kShare = 128;
  std::vector<int> own;
  for (int i = 0; i < kShare; ++i) {
    own.push_back(holdHalfHeader("127.0.0.11"));
    ASSERT_GE(own.back(), 0) << i;
  }
  EXPECT_EQ(ask("127.0.0.11"), 0) << "one beyond the share is closed unanswered";
  EXPECT_TRUE(closedNow().empty()) << "and makes no room for itself";
  EXPECT_EQ(ask("127.0.0.12"), 200) << "another address is answered";
  forget(own.front());
  waitForOpenConnections(kShare - 1);
  EXPECT_EQ(ask("127.0.0.11"), 200) << "a closed connection gives the address its place back";
}

}  // namespace
}  // namespace server::test
