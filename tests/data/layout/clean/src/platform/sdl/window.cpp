#include "platform/core/scheduler.h"
