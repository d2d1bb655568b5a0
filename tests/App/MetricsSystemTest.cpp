// The metrics collector keeps only the session id, cut to fit its 24-character buffer.
#include "MMetricsSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(MMetricsSystem, SessionIdIsKeptOrCut)
{
  auto metrics = std::make_unique<MMetricsSystem>();
  EXPECT_EQ(MMetricsSystem::s_InstanceDirect, metrics.get());
  const struct { std::string id; std::string kept; } cases[] = {
      {"", ""},
      {"abc", "abc"},
      {std::string(24, 'x'), std::string(24, 'x')},
      {std::string(25, 'y'), std::string(23, 'y')},
      {std::string(300, 'z'), std::string(23, 'z')},
  };
  for (const auto& c : cases)
  {
    metrics->SetSessionID(Orn::tString<char>(c.id.c_str()));
    EXPECT_EQ(std::string(metrics->GetSessionID()), c.kept) << c.id.size();
  }
  metrics.reset();
  EXPECT_EQ(MMetricsSystem::s_InstanceDirect, nullptr);
}

}  // namespace
