// Contact — the author's e-mail address, shown on the launcher's pictures (drawn by the asset
// generator) and opened by its mail link.
// Depends on nothing.
#pragma once

constexpr const char* authorEmail = "tarnis.demo@example.org";
