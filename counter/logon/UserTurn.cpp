#include "UserTurn.h"
