// The tags of the scene objects that the game tells apart, spelt once. The values are those the
// scene and the content files use (the road's triggers name theirs), so they never change; the
// trash bin's tag keeps its old spelling, "Trush".
//
//   if (hit->gameObject()->tag == tag::Trash) ...
#pragma once

namespace tag {
inline constexpr char ParkingSlot[] = "ParkingSlot";  // a grid cell
inline constexpr char Truck[] = "Truck";              // a truck's body
inline constexpr char Trash[] = "Trush";              // the trash bin under the grid
inline constexpr char ExtraGift[] = "ExtraGift";      // the wandering gift over the field
inline constexpr char DebugLog[] = "DebugLog";        // the text of the on-screen debug log
// The road's trigger areas: the truck loads, is paid for its lap, may leave the loop.
inline constexpr char StartPoint[] = "StartPoint";
inline constexpr char EndPoint[] = "EndPoint";
inline constexpr char PassingExit[] = "PassingExit";
}  // namespace tag
