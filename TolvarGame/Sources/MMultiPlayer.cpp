#include "MMultiPlayer.h"

char MMultiPlayer::ConnectIP[MMultiPlayer::kConnectIPSize] = {};
int32_t MMultiPlayer::LocalPort = 0;
int32_t MMultiPlayer::ConnectPort = 0;
