// The picture formats that a file name's extension may promise, held
// against the option that names the file: the render tool refuses "x.gif"
// for --output, where the name would lie about the bytes.
//
//   wrong_picture_format("--animation", "y.png");
//     // "--animation: 'y.png' names a PNG picture, but --animation writes a GIF; use --output"
//   wrong_picture_format("--output", "x.png");   // "": fine, as are "-" and names of no known format
#pragma once

#include <string>
#include <string_view>

namespace orbitweave {

std::string wrong_picture_format(std::string_view option, std::string_view file);

}  // namespace orbitweave
