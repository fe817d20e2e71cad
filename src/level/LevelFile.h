#pragma once
// The level file: one hand-editable file per level under content/levels/, read as a template of
// the same name (World3Stage5.json is the template "World3Stage5"), so the level lists refer to
// levels exactly as they refer to any other template.
//
//   {
//     "buildings": [ { "at": [x, z], "floors": ["SectionFloorCoral", ...], "annex": "SectionBlockMint",
//                      "floorHeight": 3, "facing": 0 } ],
//     "criminals": [ { "variant": "Criminal", "at": [x, z] | [x, y, z], "facing": 180 },
//                    { "variant": "CriminalBoss", "roof": 1, "offset": [dx, dz] } ],
//     "cars":      [ { "template": "CarStreet", "at": [x, z], "facing": 0 } ],
//     "props":     [ { "template": "TNTCrate", "at": [x, z], "facing": 90 } ],
//     "landmarks": [ { "template": "SectionLandmark", "at": [x, z] } ],
//     "objects":   [ { "template": "AnyTemplate", "at": [x, y, z], "facing": 0 } ]
//   }
//
// Floors stack from the ground up, `floorHeight` (3) apart; a roof criminal stands on the top
// floor of building `roof` (an index into "buildings"), `offset` away from its middle. Facing is
// a turn about the vertical in degrees; criminals face the camera (180) unless told otherwise.
// Every entry may carry a "name"; otherwise it is named after its template and its place in the
// level. Objects are placed in the order of the sections above, and that order is part of the
// level: the physics settles a heap differently when its bodies are made in another order.
// "objects" come last and take anything as it stands (a gang, a criminal guarding a landmark).
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace rc {

class ContentStore;

/// Reads a level file into an object description in the template format; throws ContentError
/// naming the file and the JSON path of an unknown field, a missing value or an unknown template.
nlohmann::json ReadLevelFile(const nlohmann::json& doc, const std::string& file, ContentStore& store);

}  // namespace rc
