// The one way out of a run from any stage: the help hint when asked for,
// then ZeboExit, which ZeboMain catches to clean up and return the level.
#include "platform.h"
#include "zebo.h"

void MyExit(uint16_t level, uint16_t flag) {
  if (flag && !Out.bCupsFilter) Say("\n%sEnter \"zebo -he\" for help.\n", Out.VerString);
  throw ZeboExit{level};
}
