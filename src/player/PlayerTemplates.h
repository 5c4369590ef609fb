// The templates the player's pools copy: the fight's effects under "FX/" and the projectiles
// under "Player Bullets/", by the names of the pool data.
#pragma once

/// Registers "FX/Muzzle Flash", "FX/Bullet Impact", "FX/Explosion", "FX/Mini Boss Appear" and
/// "FX/Tracer". Safe to call more than once.
void RegisterPlayerEffectTemplates();

/// Registers "Player Bullets/Rocket" (flies straight) and "Player Bullets/Grenade" (falls),
/// each with three look variants. Safe to call more than once.
void RegisterPlayerProjectileTemplates();
