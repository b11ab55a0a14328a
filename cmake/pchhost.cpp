// The one source of a precompiled-header host target: the header is its only product.
