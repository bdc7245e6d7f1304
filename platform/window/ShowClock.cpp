// ShowClock — the active backend's clock. See ShowClock.h.
#include "ShowClock.h"

#include "Backend.h"

namespace platform {

double NowSeconds() { return ActiveBackend().Now(); }
bool ClockIsReal() { return ActiveBackend().RealClock(); }

}  // namespace platform
