// Follows spriteEffects.glsl.
varying vec2 v_texCoord;

void main()
{
	gl_FragColor = spriteEffects(spriteSample(v_texCoord), v_texCoord);
}
