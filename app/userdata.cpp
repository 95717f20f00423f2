/*
 * Holds the out-of-line definitions of UserData's defaulted constructor and destructor.
 */
#include "app/userdata.h"

UserData::UserData() = default;

UserData::~UserData() = default;
