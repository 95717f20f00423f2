#pragma once
// The well import dialog's filter settings kept in a well collection; here
// the alias source whose aliases the collection shows.

class WellFiltrationOptions
{
public:
    WellFiltrationOptions() = default;
    virtual ~WellFiltrationOptions() = default;

    int SelectedWellAliasID = 6;
};
