#pragma once
// The wells tests sign in through the shared service fixtures.

#include "qmxserviceuser.h"

using qmxtest::DeadServiceUser;
using qmxtest::ServiceUser;
