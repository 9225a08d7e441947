// The secret places the full map marks once the game is complete: what is still to be found on
// the map shown, or, from the outside map, at the entrance of the inner map that holds it.
#pragma once

#include <string>
#include <vector>

class c_Game;
class c_UserData;

struct s_SecretPlace {
    int column = 0, row = 0;
    bool operator==(const s_SecretPlace&) const = default;
};

// The places on the map of that name and id (0: the outside map), in this order: the secret
// objects still lying on their spawn points (those of a treasure map the player owns included),
// the NPCs with an optional quest open or a shop with something still to gather, the secret
// chests not yet opened (those of maps 110 to 119 once spell 10 is known), then the guarded spots
// of the outside map while their guards or conditions say so. A place of another inner map shows
// from the outside map at that map's entrance, one row above it, and not at all from a third map;
// saved positions and the fixed spots of the outside map show on their own map only.
std::vector<s_SecretPlace> SecretPlaces(c_Game& game, const c_UserData& user, const std::string& mapName,
                                        int mapId);
