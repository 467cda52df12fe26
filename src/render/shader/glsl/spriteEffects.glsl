// What a sprite does to its texels: shared by the sprite programs and the custom sprite template.
// With SPRITE_VIDEO defined, the start colour comes from three planes (Y, U, V) in the red
// channels of three textures instead of one RGBA texture.
uniform sampler2D texture;
#ifdef SPRITE_VIDEO
uniform sampler2D texture_u;
uniform sampler2D texture_v;
#endif

uniform vec4 tone;
uniform lowp vec4 color;
uniform float opacity;
uniform float bushDepth;
uniform float bushOpacity;

const vec3 lumaWeights = vec3(0.299, 0.587, 0.114);

vec4 spriteSample(vec2 coord)
{
#ifdef SPRITE_VIDEO
	// 0.501960814 is 128 / 255: the zero of the U and V planes.
	float y = texture2D(texture, coord).r;
	float u = texture2D(texture_u, coord).r - 0.501960814;
	float v = texture2D(texture_v, coord).r - 0.501960814;
	return vec4(y + 1.402 * v, y - 0.3441 * u - 0.7141 * v, y + 1.772 * u, 1.0);
#else
	return texture2D(texture, coord);
#endif
}

vec4 spriteEffects(vec4 frag, vec2 coord)
{
	float luma = dot(frag.rgb, lumaWeights);
	frag.rgb = mix(frag.rgb, vec3(luma), tone.w);
	frag.rgb += tone.rgb;

	frag.a *= opacity;

	frag.rgb = mix(frag.rgb, color.rgb, color.a);

	// Above the bush line (coord.y < bushDepth) full alpha; below it, bushOpacity.
	float aboveBush = coord.y < bushDepth ? 1.0 : 0.0;
	frag.a *= clamp(bushOpacity + aboveBush, 0.0, 1.0);

	return frag;
}
