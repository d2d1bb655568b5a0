#pragma once
// The game's shell object: the shell with this game's property table. It answers its own
// codes and hands every other code to the base table.
#include "gameshell/CMacGame.h"

class CSunderaGame : public CMacGame {
 public:
  CSunderaGame() = default;
  ~CSunderaGame() override = default;

  void* GetPropertyData(uint32_t code) const override;
  const char* GetPropertyString(uint32_t code) const override;
  int32_t GetPropertyNumber(uint32_t code) const override;
  // 3 on the legacy data revisions 551 and 538, else the base answer.
  int32_t ReadDeliveryMethod() const override;
  bool CanPause() const override { return CMacGame::CanPause(); }

 private:
  static char sSetUpRegistryKey[256];
};
