package com.citybreak.game;

/**
 * The publisher's feature switches (a remote config), named in the manifest's "citybreak.switches"
 * meta-data; public constructor taking the Activity. Called on the game's thread, so an
 * implementation answers from what it has already fetched.
 */
public interface FeatureSwitches {
    /** The switch's value ("true", "1", a channel name), or null when it does not know it. */
    String get(String name);
}
