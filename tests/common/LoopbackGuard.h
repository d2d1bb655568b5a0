#pragma once

// Every test program and sample run sends datagrams to loopback addresses only. The guard
// replaces the C library's sendto and sendmsg in the programs it is linked into: a datagram to
// any IPv4 address outside 127.0.0.0/8, or to any IPv6 address but ::1, is not sent, the call
// fails with ENETUNREACH, and the violation is reported.

namespace LoopbackGuard {

using Reporter = void (*)(const char* what);

// Called for every refused datagram (the test environment fails the running test).
void SetReporter(Reporter reporter);
// Refused datagrams since the program started.
int Violations();

} // namespace LoopbackGuard
